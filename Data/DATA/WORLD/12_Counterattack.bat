// The Allies strike back: across the Morvelle toward Kaltenmarch, taken by the Axis a week
// earlier.
{
    .NAME		 "Counterattack"
    .AUTHOR		 "Quenvar"
    .SIZE		 1
    .ONLINE		 TRUE
    .INTRO_TEXT		 "26 December 1944. The skies have cleared and the Axis advance has stalled at Kaltenmarch. An American infantry division and an armoured combat command stand ready on the Morvelle. Retake Kaltenmarch and Longeraille before Axis armour comes up from the east."
    .ROADS_FILE		 "Roads.DAT"
    
    .TIME_START		 "1944/12/26 - 06:00"
    .END_GAME_DATE		 "1944/12/29 - 18:00"
    .OFFENSIVE_FACTION		 Allies
    .OBJETIVE_POINTS		 40.000000
    .OBJETIVE_POINTS_OFFENSIVE		 150.000000
    .OBJETIVE_POINTS_DEFENSIVE		 -150.000000
    .TIMEOUTS		 2
    .MAXGARRISONS_ALLIES		 2
    .MAXGARRISONS_AXIS		 2
    .ADD_BRIDGE_GUARDIANS		 TRUE
    
    .PLAYING_AREA
    {
        .POS		 ( 95000.0 165000.0 )
        .SIZE		 ( 90000.0 90000.0 )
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
        "Kaltenmarch"		 80 40 30 Axis
        "Longeraille"		 10 10 5 Axis
        "Talvenne"		 10 10 5 Axis
        "Estrelmont"		 30 20 10 Axis
        "Steinriegel"		 10 10 5 Axis
        "Jussemont"		 10 10 5 Axis
        "Morvignac"		 30 20 10 Allies
        "Pfaffenried"		 10 10 5 Allies
        "Plaisancelle"		 10 10 5 Allies
    )
    
    .BASE_CITIES
    (
        {
            .NAME		 "Morvignac"
            .PRODUCTION		 8000
            .COUNTRY		 USA
        }
        {
            .NAME		 "Kaltenmarch"
            .PRODUCTION		 10000
            .COUNTRY		 GER
        }
    )
    
    .AIRFIELD_DATA
    {
        .Allies
        {
            .NUM_FIGHTERS		 36
            .NUM_BOMBERS		 27
            .NUM_TRANSPORTERS		 0
            .NUM_PARATROOPERS		 0
            .BOMBS_CAPACITY		 216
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
            ( 95000.0 165000.0 )
            ( 118000.0 165000.0 )
            ( 118000.0 255000.0 )
            ( 95000.0 255000.0 )
        )
        .Axis
        (
            ( 128000.0 165000.0 )
            ( 185000.0 165000.0 )
            ( 185000.0 255000.0 )
            ( 128000.0 255000.0 )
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
            ( 118000.0 165000.0 )
            ( 123000.0 210000.0 )
            ( 118000.0 255000.0 )
        )
        (
            ( 128000.0 165000.0 )
            ( 124000.0 215000.0 )
            ( 128000.0 255000.0 )
        )
    )
    
    .OBJECTIVE_LINES
    (
        {
            .POS_START		 ( 110000.0 205000.0 )
            .POS_END		 ( 132000.0 205000.0 )
            .FACTION		 Allies
        }
        {
            .POS_START		 ( 112000.0 235000.0 )
            .POS_END		 ( 142000.0 242000.0 )
            .FACTION		 Allies
        }
    )
    
    .STATS
    (
        "720th Infantry Regiment"
        "Combat Command A"
        "Grenadier Regiment Jarmoutier"
    )
    
    .CITY_COUNTRIES
    (
        "Kaltenmarch" GER
        "Longeraille" GER
        "Talvenne" GER
        "Estrelmont" GER
        "Steinriegel" GER
        "Jussemont" GER
        "Morvignac" USA
        "Pfaffenried" USA
        "Plaisancelle" USA
    )
    
    .ARMIES
    (
        {
            .NAME		 "158th Infantry Division"
            .SHORT		 "158 ID"
            .OFFICER		 "Major General Orville Tolliver"
            .UNIT		 "Division_USA"
            .POS		 ( 104980.5 214941.4 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "720th Infantry Regiment"
                    .SHORT		 "720 IR"
                    .OFFICER		 "Colonel Dwight Dorsey-Vane"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 106738.3 229980.5 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Infantry Battalion, 720th Infantry Regiment"
                            .SHORT		 "1/720IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 107910.2 228222.7 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Infantry Battalion, 720th Infantry Regiment"
                            .SHORT		 "2/720IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 107910.2 229980.5 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Engineer Battalion, 720th Infantry Regiment"
                            .SHORT		 "3/720IR"
                            .UNIT		 "Batallion_Engineer_USA"
                            .POS		 ( 107910.2 231738.3 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Artillery Battalion, 720th Infantry Regiment"
                            .SHORT		 "4/720IR"
                            .UNIT		 "Batallion_Artillery_USA"
                            .POS		 ( 105371.1 229980.5 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "721st Infantry Regiment"
                    .SHORT		 "721 IR"
                    .OFFICER		 "Colonel Homer Corliss"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 108886.7 200097.7 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Infantry Battalion, 721st Infantry Regiment"
                            .SHORT		 "1/721IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 110058.6 198339.8 )
                            .ANGLE		 0.000000
                            .COMMANDS
                            (
                                MOVE
                                ( 131000.0 203000.0 )
                            )
                        }
                        {
                            .NAME		 "2nd Tank Battalion, 721st Infantry Regiment"
                            .SHORT		 "2/721IR"
                            .UNIT		 "Batallion_Tank_USA"
                            .POS		 ( 110058.6 200097.7 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Tank Destroyer Battalion, 721st Infantry Regiment"
                            .SHORT		 "3/721IR"
                            .UNIT		 "Batallion_Support_USA"
                            .POS		 ( 110058.6 201660.2 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Artillery Battalion, 721st Infantry Regiment"
                            .SHORT		 "4/721IR"
                            .UNIT		 "Batallion_Artillery_USA"
                            .POS		 ( 107324.2 200097.7 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "Combat Command A"
            .SHORT		 "CCA"
            .OFFICER		 "Colonel Lester Harlowe"
            .UNIT		 "Regiment_USA"
            .POS		 ( 106738.3 178027.3 )
            .ANGLE		 0.000000
            .DEPLOYMENT		 VANGUARD
            .CHILDS
            (
                {
                    .NAME		 "1st Tank Battalion, Combat Command A"
                    .SHORT		 "1/CCA"
                    .UNIT		 "Batallion_Tank_USA"
                    .POS		 ( 107910.2 176269.5 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "2nd Tank Battalion, Combat Command A"
                    .SHORT		 "2/CCA"
                    .UNIT		 "Batallion_Tank_USA"
                    .POS		 ( 107910.2 178027.3 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "3rd Armored Infantry Battalion, Combat Command A"
                    .SHORT		 "3/CCA"
                    .UNIT		 "Batallion_MotoInfantry_USA"
                    .POS		 ( 107910.2 179785.2 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "4th Armored Field Artillery Battalion, Combat Command A"
                    .SHORT		 "4/CCA"
                    .UNIT		 "Batallion_MotoArtillery_USA"
                    .POS		 ( 105371.1 178027.3 )
                    .ANGLE		 0.000000
                }
            )
        }
        {
            .NAME		 "Grenadier Division Hallenbrecht"
            .SHORT		 "GD Hall"
            .OFFICER		 "Generalmajor Arnulf Eisenhardt"
            .UNIT		 "Division_GER"
            .POS		 ( 145019.5 221972.7 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "Grenadier Regiment Jarmoutier"
                    .SHORT		 "GR Jarm"
                    .OFFICER		 "Oberst Ottmar Zollinger"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 141113.3 207910.2 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Jarmoutier"
                            .SHORT		 "I/GRJarm"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 139941.4 209668.0 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Grenadier Battalion Jarmoutier"
                            .SHORT		 "II/GRJarm"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 139941.4 207910.2 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzerjaeger Battalion Jarmoutier"
                            .SHORT		 "III/GRJarm"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 139941.4 206347.7 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Artillery Battalion Jarmoutier"
                            .SHORT		 "IV/GRJarm"
                            .UNIT		 "Batallion_Artillery_GER"
                            .POS		 ( 142675.8 207910.2 )
                            .ANGLE		 180.000000
                        }
                    )
                }
                {
                    .NAME		 "Grenadier Regiment Quievrelle"
                    .SHORT		 "GR Quie"
                    .OFFICER		 "Oberst Hartwig Ruehlmann"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 143261.7 236035.2 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Quievrelle"
                            .SHORT		 "I/GRQuie"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 142089.8 237793.0 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Pioneer Battalion Quievrelle"
                            .SHORT		 "II/GRQuie"
                            .UNIT		 "Batallion_Engineer_GER"
                            .POS		 ( 142089.8 236035.2 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzerjaeger Battalion Quievrelle"
                            .SHORT		 "III/GRQuie"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 142089.8 234277.3 )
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
            .REINFORCEMENT_TIME		 "1944/12/27 - 12:00"
            .REINFORCEMENT_TEXT		 "New reinforcements!"
            .NAME		 "Panzer Regiment Birkenhalde"
            .SHORT		 "PzR Birk"
            .OFFICER		 "Oberst Konrad Talheim"
            .UNIT		 "Regiment_GER"
            .POS		 ( 177246.1 200097.7 )
            .ANGLE		 180.000000
            .DEPLOYMENT		 VANGUARD
            .CHILDS
            (
                {
                    .NAME		 "I Panzer Battalion Birkenhalde"
                    .SHORT		 "I/PzRBirk"
                    .UNIT		 "Batallion_Tank_GER"
                    .POS		 ( 176074.2 201660.2 )
                    .ANGLE		 180.000000
                }
                {
                    .NAME		 "II Panzergrenadier Battalion Birkenhalde"
                    .SHORT		 "II/PzRBirk"
                    .UNIT		 "Batallion_MotoInfantry_GER"
                    .POS		 ( 176074.2 200097.7 )
                    .ANGLE		 180.000000
                }
                {
                    .NAME		 "III Panzer Battalion Birkenhalde"
                    .SHORT		 "III/PzRBirk"
                    .UNIT		 "Batallion_Tank_GER"
                    .POS		 ( 176074.2 198339.8 )
                    .ANGLE		 180.000000
                }
            )
        }
    )
}
