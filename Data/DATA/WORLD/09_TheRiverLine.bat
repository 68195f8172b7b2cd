// The Morvelle line in the south: British engineers stand ready to blow the bridges, Axis
// pioneers to throw new ones across. The Birkenhalde pioneers hold Morvelle Bridge 16 on the
// northern flank, their panzer regiment kept back east of the river: with the end date near,
// the Axis stands on its line and its pioneers blow the crossing rather than let the British
// over it. In the south the Axis zone reaches the Morvelle's east bank, where Aurvelle faces
// Corvenne across Morvelle Bridge 11. The Birkenhalde formations head the division's list: the
// computer weighs its units' targets in list order, drawing from one random sequence.
{
    .NAME		 "The River Line"
    .AUTHOR		 "Quenvar"
    .SIZE		 1
    .ONLINE		 TRUE
    .INTRO_TEXT		 "18 December 1944. The British have fallen back behind the Morvelle south of Moosbrecht. Their engineers have charges on every bridge; the Axis pioneers have bridging columns close behind the assault troops. Blow the crossings if you must, hold the west bank, and do not let the enemy repair what you destroy."
    .ROADS_FILE		 "Roads.DAT"
    
    .TIME_START		 "1944/12/18 - 12:00"
    .END_GAME_DATE		 "1944/12/20 - 12:00"
    .OFFENSIVE_FACTION		 Axis
    .OBJETIVE_POINTS		 40.000000
    .OBJETIVE_POINTS_OFFENSIVE		 150.000000
    .OBJETIVE_POINTS_DEFENSIVE		 -150.000000
    .TIMEOUTS		 2
    .MAXGARRISONS_ALLIES		 2
    .MAXGARRISONS_AXIS		 2
    .ADD_BRIDGE_GUARDIANS		 TRUE
    
    .PLAYING_AREA
    {
        .POS		 ( 95000.0 60000.0 )
        .SIZE		 ( 80000.0 85000.0 )
    }
    
    .GOALS
    (
        ANNIHILATION
        SURRENDER
        POINTS
    )
    
    .CITY_VALUE_POINTS
    (
        // NAME     -     GAME - TACTIC - SUPPLY     -     FACTION
        "Coutrenoy"		 60 30 20 Allies
        "Moosbrecht"		 40 20 20 Allies
        "Uhlenmarsch"		 10 10 5 Allies
        "Abbevaux"		 20 10 10 Axis
        "Graufelden"		 60 30 30 Axis
    )
    
    .BASE_CITIES
    (
        {
            .NAME		 "Coutrenoy"
            .PRODUCTION		 8000
            .COUNTRY		 GB
        }
        {
            .NAME		 "Graufelden"
            .PRODUCTION		 12000
            .COUNTRY		 GER
        }
    )
    
    .AIRFIELD_DATA
    {
        .Allies
        {
            .NUM_FIGHTERS		 18
            .NUM_BOMBERS		 18
            .NUM_TRANSPORTERS		 0
            .NUM_PARATROOPERS		 0
            .BOMBS_CAPACITY		 144
            .SUPPLIES_CAPACITY		 0
        }
        .Axis
        {
            .NUM_FIGHTERS		 12
            .NUM_BOMBERS		 6
            .NUM_TRANSPORTERS		 0
            .NUM_PARATROOPERS		 0
            .BOMBS_CAPACITY		 48
            .SUPPLIES_CAPACITY		 0
        }
    }
    
    .DEPLOY_ZONES
    {
        .Allies
        (
            ( 95000.0 60000.0 )
            ( 108000.0 60000.0 )
            ( 134000.0 145000.0 )
            ( 95000.0 145000.0 )
        )
        .Axis
        (
            ( 113500.0 60000.0 )
            ( 175000.0 60000.0 )
            ( 175000.0 145000.0 )
            ( 158000.0 145000.0 )
        )
        .Neutral
        (
            (   0.0   0.0 )
            (   1.0   0.0 )
            (   1.0   1.0 )
            (   0.0   1.0 )
        )
    }
    
    .DEPLOY_FRONTIER
    (
        (
            ( 112000.0 60000.0 )
            ( 123000.0 95000.0 )
            ( 145000.0 128000.0 )
            ( 136000.0 145000.0 )
        )
    )
    
    .OBJECTIVE_LINES
    (
        {
            .POS_START		 ( 150000.0 95000.0 )
            .POS_END		 ( 117000.0 87000.0 )
            .FACTION		 Axis
        }
        {
            .POS_START		 ( 160000.0 125000.0 )
            .POS_END		 ( 146000.0 130000.0 )
            .FACTION		 Axis
        }
    )
    
    .STATS
    (
        "Holdenshire Regiment"
        "Grenadier Regiment Quievrelle"
    )
    
    .CITY_COUNTRIES
    (
        "Coutrenoy" GB
        "Moosbrecht" GB
        "Uhlenmarsch" GB
        "Abbevaux" GER
        "Graufelden" GER
    )
    
    .ARMIES
    (
        {
            .NAME		 "90th Rifle Division"
            .SHORT		 "90 RD"
            .OFFICER		 "Major General Rupert Fennimore"
            .UNIT		 "Division_GB"
            .POS		 ( 109472.7 110058.6 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "Holdenshire Regiment"
                    .SHORT		 "HR"
                    .OFFICER		 "Brigadier Crispin Selbourne"
                    .UNIT		 "Regiment_GB"
                    .POS		 ( 105761.7 95019.5 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Rifle Battalion, Holdenshire Regiment"
                            .SHORT		 "1 HR"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 106933.6 93261.7 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Rifle Battalion, Holdenshire Regiment"
                            .SHORT		 "2 HR"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 106933.6 95019.5 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Regiment Battery, Holdenshire Regiment"
                            .SHORT		 "4 HR"
                            .UNIT		 "Batallion_Artillery_GB"
                            .POS		 ( 104394.5 94824.2 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "Westerleigh Yeomanry"
                    .SHORT		 "WY"
                    .OFFICER		 "Brigadier Hugh Thistlewood"
                    .UNIT		 "Regiment_GB"
                    .POS		 ( 118847.7 125097.7 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Rifle Battalion, Westerleigh Yeomanry"
                            .SHORT		 "1 WY"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 120019.5 122363.3 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Anti-Tank Battery, Westerleigh Yeomanry"
                            .SHORT		 "2 WY"
                            .UNIT		 "Batallion_Support_GB"
                            .POS		 ( 120019.5 124121.1 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Armoured Squadron, Westerleigh Yeomanry"
                            .SHORT		 "4 WY"
                            .UNIT		 "Batallion_Tank_GB"
                            .POS		 ( 120019.5 127636.7 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "3rd Field Company, Holdenshire Regiment"
                    .SHORT		 "3 HR"
                    .UNIT		 "Batallion_Engineer_GB"
                    .POS		 ( 106933.6 96777.3 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "3rd Field Company, Westerleigh Yeomanry"
                    .SHORT		 "3 WY"
                    .UNIT		 "Batallion_Engineer_GB"
                    .POS		 ( 120019.5 125878.9 )
                    .ANGLE		 0.000000
                }
            )
        }
        {
            .NAME		 "Grenadier Division Hohenbruck"
            .SHORT		 "GD Hohe"
            .OFFICER		 "Generalmajor Eberhard Ortmann"
            .UNIT		 "Division_GER"
            .POS		 ( 161035.2 108496.1 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "III Pioneer Battalion Quievrelle"
                    .SHORT		 "III/GRQuie"
                    .UNIT		 "Batallion_Engineer_GER"
                    .POS		 ( 152050.8 90332.0 )
                    .ANGLE		 180.000000
                }
                {
                    .NAME		 "III Pioneer Battalion Birkenhalde"
                    .SHORT		 "III/PzRBirk"
                    .UNIT		 "Batallion_Engineer_GER"
                    .POS		 ( 155000.0 131200.0 )
                    .ANGLE		 180.000000
                }
                {
                    .NAME		 "Grenadier Regiment Quievrelle"
                    .SHORT		 "GR Quie"
                    .OFFICER		 "Oberst Wendelin Brackwede"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 150293.0 92089.8 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Quievrelle"
                            .SHORT		 "I/GRQuie"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 152050.8 93652.3 )
                            .ANGLE		 180.000000
                            .COMMANDS
                            (
                                MOVE
                                ( 120000.0 88000.0 )
                            )
                        }
                        {
                            .NAME		 "II Grenadier Battalion Quievrelle"
                            .SHORT		 "II/GRQuie"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 152050.8 92089.8 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Artillery Battalion Quievrelle"
                            .SHORT		 "IV/GRQuie"
                            .UNIT		 "Batallion_Artillery_GER"
                            .POS		 ( 148730.5 92089.8 )
                            .ANGLE		 180.000000
                        }
                    )
                }
                {
                    .NAME		 "Panzer Regiment Birkenhalde"
                    .SHORT		 "PzR Birk"
                    .OFFICER		 "Oberst Dietmar Talheim"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 167683.6 125097.7 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Panzergrenadier Battalion Birkenhalde"
                            .SHORT		 "I/PzRBirk"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 166511.7 127636.7 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Panzer Battalion Birkenhalde"
                            .SHORT		 "II/PzRBirk"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 166511.7 125878.9 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Panzerjaeger Battalion Birkenhalde"
                            .SHORT		 "IV/PzRBirk"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 166511.7 122363.3 )
                            .ANGLE		 180.000000
                        }
                    )
                }
            )
        }
    )
    
    .REINFORCEMENTS
    (
        {
            .REINFORCEMENT_TIME		 "1944/12/19 - 10:00"
            .REINFORCEMENT_TEXT		 "New reinforcements!"
            .NAME		 "Marsden Borderers"
            .SHORT		 "MB"
            .OFFICER		 "Brigadier Reginald Trevannion"
            .UNIT		 "Regiment_GB"
            .POS		 ( 102246.1 108691.4 )
            .ANGLE		 0.000000
            .DEPLOYMENT		 DEFENSE
            .CHILDS
            (
                {
                    .NAME		 "1st Rifle Battalion, Marsden Borderers"
                    .SHORT		 "1 MB"
                    .UNIT		 "Batallion_Infantry_GB"
                    .POS		 ( 100097.7 108300.8 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "2nd Armoured Squadron, Marsden Borderers"
                    .SHORT		 "2 MB"
                    .UNIT		 "Batallion_Tank_GB"
                    .POS		 ( 102050.8 111816.4 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "3rd Anti-Tank Battery, Marsden Borderers"
                    .SHORT		 "3 MB"
                    .UNIT		 "Batallion_Support_GB"
                    .POS		 ( 102246.1 112402.3 )
                    .ANGLE		 0.000000
                }
            )
        }
    )
}
