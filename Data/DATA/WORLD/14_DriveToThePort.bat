// A week-long Allied drive from Ebersmoor across the open country to Valmont, the road and
// rail hub beyond the Lisonne.
{
    .NAME		 "Drive to the Port"
    .AUTHOR		 "Quenvar"
    .SIZE		 2
    .ONLINE		 TRUE
    .INTRO_TEXT		 "30 December 1944. Valmont, the road and rail hub beyond the Lisonne, feeds the whole Axis front in the south. An American armoured division and an infantry division are to drive east from Ebersmoor, seventy kilometres through forest and open fields, and within a week seize the Lisonne bridges and take Valmont beyond them."
    .ROADS_FILE		 "Roads.DAT"
    
    .TIME_START		 "1944/12/30 - 06:00"
    .END_GAME_DATE		 "1945/01/06 - 18:00"
    .OFFENSIVE_FACTION		 Allies
    .OBJETIVE_POINTS		 50.000000
    .OBJETIVE_POINTS_OFFENSIVE		 200.000000
    .OBJETIVE_POINTS_DEFENSIVE		 -200.000000
    .TIMEOUTS		 2
    .MAXGARRISONS_ALLIES		 2
    .MAXGARRISONS_AXIS		 3
    .ADD_BRIDGE_GUARDIANS		 TRUE
    
    .PLAYING_AREA
    {
        .POS		 ( 170000.0 80000.0 )
        .SIZE		 ( 120000.0 95000.0 )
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
        "Valmont"		 100 50 40 Axis
        "Eichhalden"		 10 10 5 Axis
        "Kirchmarsch"		 10 10 5 Axis
        "Lachenau"		 10 10 5 Axis
        "Epinvaux"		 10 10 5 Axis
        "Rothmarsch"		 30 20 10 Axis
        "Olmerval"		 10 10 5 Axis
        "Tannenbruch"		 10 10 5 Axis
        "Ebersmoor"		 30 20 10 Allies
        "Vernelise"		 10 10 5 Allies
    )
    
    .BASE_CITIES
    (
        {
            .NAME		 "Ebersmoor"
            .PRODUCTION		 10000
            .COUNTRY		 USA
        }
        {
            .NAME		 "Valmont"
            .PRODUCTION		 12000
            .COUNTRY		 GER
        }
    )
    
    .AIRFIELD_DATA
    {
        .Allies
        {
            .NUM_FIGHTERS		 36
            .NUM_BOMBERS		 27
            .NUM_TRANSPORTERS		 9
            .NUM_PARATROOPERS		 0
            .BOMBS_CAPACITY		 216
            .SUPPLIES_CAPACITY		 9000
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
            ( 170000.0 80000.0 )
            ( 200000.0 80000.0 )
            ( 200000.0 175000.0 )
            ( 170000.0 175000.0 )
        )
        .Axis
        (
            ( 212000.0 80000.0 )
            ( 290000.0 80000.0 )
            ( 290000.0 175000.0 )
            ( 212000.0 175000.0 )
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
            ( 200000.0 80000.0 )
            ( 206000.0 130000.0 )
            ( 200000.0 175000.0 )
        )
        (
            ( 212000.0 80000.0 )
            ( 210000.0 120000.0 )
            ( 212000.0 175000.0 )
        )
    )
    
    .OBJECTIVE_LINES
    (
        {
            .POS_START		 ( 190000.0 130000.0 )
            .POS_END		 ( 263000.0 121000.0 )
            .FACTION		 Allies
        }
        {
            .POS_START		 ( 188000.0 100000.0 )
            .POS_END		 ( 250000.0 116000.0 )
            .FACTION		 Allies
        }
    )
    
    .STATS
    (
        "Combat Command A, 35 AD"
        "740th Infantry Regiment"
        "Grenadier Regiment Tiefenkamm"
        "Grenadier Regiment Zellmarten"
    )
    
    .CITY_COUNTRIES
    (
        "Valmont" GER
        "Eichhalden" GER
        "Kirchmarsch" GER
        "Lachenau" GER
        "Epinvaux" GER
        "Rothmarsch" GER
        "Olmerval" GER
        "Tannenbruch" GER
        "Ebersmoor" USA
        "Vernelise" USA
    )
    
    .ARMIES
    (
        {
            .NAME		 "35th Armored Division"
            .SHORT		 "35 AD"
            .OFFICER		 "Major General Chester Eckhart"
            .UNIT		 "Division_USA"
            .POS		 ( 186035.2 143457.0 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "Combat Command A, 35 AD"
                    .SHORT		 "CCA"
                    .OFFICER		 "Colonel Clifford Tatum"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 188769.5 131933.6 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Tank Battalion, Combat Command A, 35 AD"
                            .SHORT		 "1/CCA"
                            .UNIT		 "Batallion_Tank_USA"
                            .POS		 ( 189550.8 130175.8 )
                            .ANGLE		 0.000000
                            .COMMANDS
                            (
                                MOVE
                                ( 215000.0 130000.0 )
                            )
                        }
                        {
                            .NAME		 "2nd Tank Battalion, Combat Command A, 35 AD"
                            .SHORT		 "2/CCA"
                            .UNIT		 "Batallion_Tank_USA"
                            .POS		 ( 188964.8 131347.7 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Armored Infantry Battalion, Combat Command A, 35 AD"
                            .SHORT		 "3/CCA"
                            .UNIT		 "Batallion_MotoInfantry_USA"
                            .POS		 ( 189355.5 134082.0 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Armored Field Artillery Battalion, Combat Command A, 35 AD"
                            .SHORT		 "4/CCA"
                            .UNIT		 "Batallion_MotoArtillery_USA"
                            .POS		 ( 187402.3 131933.6 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "Combat Command B, 35 AD"
                    .SHORT		 "CCB"
                    .OFFICER		 "Colonel Homer Quillen"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 183769.5 127933.6 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Tank Battalion, Combat Command B, 35 AD"
                            .SHORT		 "1/CCB"
                            .UNIT		 "Batallion_Tank_USA"
                            .POS		 ( 184550.8 126175.8 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Armored Infantry Battalion, Combat Command B, 35 AD"
                            .SHORT		 "2/CCB"
                            .UNIT		 "Batallion_MotoInfantry_USA"
                            .POS		 ( 184355.5 130082.0 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Cavalry Reconnaissance Squadron, Combat Command B, 35 AD"
                            .SHORT		 "3/CCB"
                            .UNIT		 "Batallion_LightTank_USA"
                            .POS		 ( 183964.8 127347.7 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Tank Destroyer Battalion, Combat Command B, 35 AD"
                            .SHORT		 "4/CCB"
                            .UNIT		 "Batallion_Support_USA"
                            .POS		 ( 182402.3 127933.6 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "166th Infantry Division"
            .SHORT		 "166 ID"
            .OFFICER		 "Major General Merrill Whitcombe"
            .UNIT		 "Division_USA"
            .POS		 ( 179980.5 107519.5 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "740th Infantry Regiment"
                    .SHORT		 "740 IR"
                    .OFFICER		 "Colonel Chester Whitcombe"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 185253.9 100683.6 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Infantry Battalion, 740th Infantry Regiment"
                            .SHORT		 "1/740IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 186035.2 98339.8 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Infantry Battalion, 740th Infantry Regiment"
                            .SHORT		 "2/740IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 186035.2 100097.7 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Engineer Battalion, 740th Infantry Regiment"
                            .SHORT		 "3/740IR"
                            .UNIT		 "Batallion_Engineer_USA"
                            .POS		 ( 186035.2 101660.2 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Artillery Battalion, 740th Infantry Regiment"
                            .SHORT		 "4/740IR"
                            .UNIT		 "Batallion_Artillery_USA"
                            .POS		 ( 182714.8 101074.2 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "741st Infantry Regiment"
                    .SHORT		 "741 IR"
                    .OFFICER		 "Colonel Eugene Corliss"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 180761.7 114941.4 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Infantry Battalion, 741st Infantry Regiment"
                            .SHORT		 "1/741IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 181933.6 113378.9 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Infantry Battalion, 741st Infantry Regiment"
                            .SHORT		 "2/741IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 181933.6 114941.4 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Tank Destroyer Battalion, 741st Infantry Regiment"
                            .SHORT		 "3/741IR"
                            .UNIT		 "Batallion_Support_USA"
                            .POS		 ( 181933.6 116699.2 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Artillery Battalion, 741st Infantry Regiment"
                            .SHORT		 "4/741IR"
                            .UNIT		 "Batallion_Artillery_USA"
                            .POS		 ( 179394.5 114941.4 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "Grenadier Division Dornweiler"
            .SHORT		 "GD Dorn"
            .OFFICER		 "Generalmajor Hartwig Falkner"
            .UNIT		 "Division_GER"
            .POS		 ( 228613.3 116113.3 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "Grenadier Regiment Tiefenkamm"
                    .SHORT		 "GR Tief"
                    .OFFICER		 "Oberst Dietmar Lindhorst"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 223144.5 129980.5 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Tiefenkamm"
                            .SHORT		 "I/GRTief"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 221972.7 131738.3 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Grenadier Battalion Tiefenkamm"
                            .SHORT		 "II/GRTief"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 221972.7 129980.5 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzerjaeger Battalion Tiefenkamm"
                            .SHORT		 "III/GRTief"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 221972.7 128222.7 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Artillery Battalion Tiefenkamm"
                            .SHORT		 "IV/GRTief"
                            .UNIT		 "Batallion_Artillery_GER"
                            .POS		 ( 224511.7 129980.5 )
                            .ANGLE		 180.000000
                        }
                    )
                }
                {
                    .NAME		 "Grenadier Regiment Hallenbrecht"
                    .SHORT		 "GR Hall"
                    .OFFICER		 "Oberst Helmfried Ebersperg"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 226269.5 101855.5 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Hallenbrecht"
                            .SHORT		 "I/GRHall"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 225097.7 103613.3 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Pioneer Battalion Hallenbrecht"
                            .SHORT		 "II/GRHall"
                            .UNIT		 "Batallion_Engineer_GER"
                            .POS		 ( 225097.7 102050.8 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzerjaeger Battalion Hallenbrecht"
                            .SHORT		 "III/GRHall"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 225097.7 100293.0 )
                            .ANGLE		 180.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "Grenadier Regiment Zellmarten"
            .SHORT		 "GR Zell"
            .OFFICER		 "Oberst Wendelin Grausbeck"
            .UNIT		 "Regiment_GER"
            .POS		 ( 259277.3 123925.8 )
            .ANGLE		 180.000000
            .DEPLOYMENT		 DEFENSE
            .CHILDS
            (
                {
                    .NAME		 "I Grenadier Battalion Zellmarten"
                    .SHORT		 "I/GRZell"
                    .UNIT		 "Batallion_Infantry_GER"
                    .POS		 ( 257910.2 124902.3 )
                    .ANGLE		 180.000000
                }
                {
                    .NAME		 "II Panzerjaeger Battalion Zellmarten"
                    .SHORT		 "II/GRZell"
                    .UNIT		 "Batallion_Support_GER"
                    .POS		 ( 257910.2 123144.5 )
                    .ANGLE		 180.000000
                }
                {
                    .NAME		 "III Artillery Battalion Zellmarten"
                    .SHORT		 "III/GRZell"
                    .UNIT		 "Batallion_Artillery_GER"
                    .POS		 ( 260644.5 123925.8 )
                    .ANGLE		 180.000000
                }
            )
        }
    )
    
    .REINFORCEMENTS
    (
        {
            .REINFORCEMENT_TIME		 "1945/01/02 - 06:00"
            .REINFORCEMENT_TEXT		 "New reinforcements!"
            .NAME		 "Panzer Regiment Ysembrecht"
            .SHORT		 "PzR Ysem"
            .OFFICER		 "Oberst Hartwig Grausbeck"
            .UNIT		 "Regiment_GER"
            .POS		 ( 281152.3 145019.5 )
            .ANGLE		 180.000000
            .DEPLOYMENT		 VANGUARD
            .CHILDS
            (
                {
                    .NAME		 "I Panzer Battalion Ysembrecht"
                    .SHORT		 "I/PzRYsem"
                    .UNIT		 "Batallion_Tank_GER"
                    .POS		 ( 279980.5 146777.3 )
                    .ANGLE		 180.000000
                }
                {
                    .NAME		 "II Panzergrenadier Battalion Ysembrecht"
                    .SHORT		 "II/PzRYsem"
                    .UNIT		 "Batallion_MotoInfantry_GER"
                    .POS		 ( 279980.5 145019.5 )
                    .ANGLE		 180.000000
                }
                {
                    .NAME		 "III Panzer Battalion Ysembrecht"
                    .SHORT		 "III/PzRYsem"
                    .UNIT		 "Batallion_Tank_GER"
                    .POS		 ( 279980.5 143261.7 )
                    .ANGLE		 180.000000
                }
            )
        }
        {
            .REINFORCEMENT_TIME		 "1945/01/03 - 06:00"
            .REINFORCEMENT_TEXT		 "New reinforcements!"
            .NAME		 "Kelvering Guards"
            .SHORT		 "KG"
            .OFFICER		 "Brigadier Nigel Mabbott"
            .UNIT		 "Regiment_GB"
            .POS		 ( 176855.5 92089.8 )
            .ANGLE		 0.000000
            .DEPLOYMENT		 OFFENSE
            .CHILDS
            (
                {
                    .NAME		 "1st Rifle Battalion, Kelvering Guards"
                    .SHORT		 "1 KG"
                    .UNIT		 "Batallion_Infantry_GB"
                    .POS		 ( 178027.3 91113.3 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "2nd Armoured Squadron, Kelvering Guards"
                    .SHORT		 "2 KG"
                    .UNIT		 "Batallion_Tank_GB"
                    .POS		 ( 177832.0 93066.4 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "3rd Field Regiment Battery, Kelvering Guards"
                    .SHORT		 "3 KG"
                    .UNIT		 "Batallion_Artillery_GB"
                    .POS		 ( 172363.3 88769.5 )
                    .ANGLE		 0.000000
                }
            )
        }
    )
}
